/*
 * Builds the length-variant items offered for a wagon and picks the one to preselect.
 * WaggonWidthVariants fills the list with each variant's text, its width from the configuration's
 * geometry and its XML index. PreselectedWaggonWidth then maps a wagon's stored index to a
 * position in that list, so it is called on the filled list.
 */
#include "model/TORDiffWaggonWidth.h"
#include "model/TORWaggon.h"
#include "platform/Messages.h"

bool WaggonWidthVariants(const TORWaggon &waggon, const TConfiguration &cfg,
                         QList<WaggonWidthItem> &items)
{
    items.clear();
    // Holds a reference to the configuration's text, so a Source must not outlive cfg.
    struct Source {
        const QString &text;
        const char *widthKey;
        int xml;
    };
    QList<Source> sources;
    if (waggon.Length == 1) {
        sources.append({cfg.SIZE_Wagon_Short_WIDTH_Text, "SIZE_Wagon_Short_WIDTH", cfg.SIZE_Wagon_Short_WIDTH_XML});
    } else {
        sources.append({cfg.SIZE_Wagon_Long_WIDTH_Text, "SIZE_Wagon_Long_WIDTH", cfg.SIZE_Wagon_Long_WIDTH_XML});
        sources.append({cfg.SIZE_Wagon_Long_WIDTH_1_Text, "SIZE_Wagon_Long_WIDTH_1", cfg.SIZE_Wagon_Long_WIDTH_1_XML});
    }
    for (const Source &s : sources) {
        const QString key = QString::fromLatin1(s.widthKey);
        // A width that was never read would draw the wagon with width 0.
        if (!cfg.Geometry.contains(key)) {
            // Cleared so that a failure never leaves a partial list behind.
            items.clear();
            Messages::Error(QStringLiteral("Fehler beim Ermitteln der Wagen-Längen !"));
            return false;
        }
        items.append({s.text, TORDiffWaggonWidth{cfg.Geometry.value(key), s.xml}});
    }
    return true;
}

int PreselectedWaggonWidth(const QList<WaggonWidthItem> &items, int diffWidthIndex)
{
    if (items.isEmpty()) {
        Messages::Error(QStringLiteral("Fehler beim Ermitteln des XML-Indexes !"));
        return -1;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).Variant.XmlIndex == diffWidthIndex)
            return i;
    }
    // A stored index matching no item, such as 5 against the XML indexes of two long variants,
    // falls back to the first item.
    return 0;
}
