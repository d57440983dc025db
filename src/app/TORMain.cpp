/*
 * Holds the one application object in a function-local slot, built on the first Instance call and
 * dropped by ResetForTests. Construction forms the version text from four parts and opens
 * Gleisfolge.ini beside the executable. The destructor frees the text clipboard, and
 * DetachTextClipboard swaps a clipboard that shares a wagon list for its own header copy.
 */
#include "app/TORMain.h"
#include "Version.h"
#include "model/TORTrain.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
std::unique_ptr<TORMain> &instanceSlot()
{
    static std::unique_ptr<TORMain> slot;
    return slot;
}
} // namespace

TORMain &TORMain::Instance()
{
    auto &slot = instanceSlot();
    if (!slot)
        slot.reset(new TORMain());
    return *slot;
}

void TORMain::ResetForTests() { instanceSlot().reset(); }

TORMain::TORMain() : ObjectClipboard(std::make_unique<TORTrain>())
{
    Version = QStringLiteral("%1.%2.%3.%4")
                  .arg(HALTWEISER_VERSION_MAJOR)
                  .arg(HALTWEISER_VERSION_MINOR)
                  .arg(HALTWEISER_VERSION_RELEASE)
                  .arg(HALTWEISER_VERSION_BUILD);
    m_configPath = AppPaths::BesideExecutable(QStringLiteral("Gleisfolge.ini"));
    if (QFileInfo::exists(m_configPath)) {
        Ini = std::make_unique<IniFile>(m_configPath);
    } else {
        Messages::Error(QStringLiteral(
            "Konfigurationsdatei \"Gleisfolge.ini\" wurde nicht gefunden!\nApplikation wird beendet!"));
        // Construction still finishes here, with Ini left null.
        QCoreApplication::exit(1);
    }
}

TORMain::~TORMain()
{
    delete TextClipboard;
}

void TORMain::DetachTextClipboard()
{
    if (!TextClipboard || !TextClipboard->SharesWaggons())
        return;
    // The copy is taken before the shared clipboard is deleted, so its texts survive.
    TORTrain *own = TextClipboard->OwnHeaderCopy();
    delete TextClipboard;
    TextClipboard = own;
}
