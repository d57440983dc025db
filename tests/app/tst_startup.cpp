/*
 * Checks that Startup::PrepareApplication makes Qt's standard dialog buttons show German text,
 * both in a plain QDialogButtonBox and in the box that QInputDialog builds for itself.
 * initTestCase prepares the application once for all tests. The last test prepares it a second
 * time and expects the same German labels.
 */
#include "app/Startup.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QtTest>

// What the program sets up before its first window, for the editor and the headless run alike.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test function, so the translations are installed before any widget
    // below is built.
    void initTestCase() { Startup::PrepareApplication(); }

    void qtStandardButtonsSpeakGerman_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Abbrechen");
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << QStringLiteral("Ja");
        QTest::newRow("no") << int(QDialogButtonBox::No) << QStringLiteral("Nein");
        QTest::newRow("save") << int(QDialogButtonBox::Save) << QStringLiteral("Speichern");
        QTest::newRow("close") << int(QDialogButtonBox::Close) << QString::fromUtf8("Schließen");
    }

    void qtStandardButtonsSpeakGerman()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QVERIFY(Startup::QtTranslationsInstalled());
        QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
        // The '&' mnemonic marker is stripped so that only the visible label is compared,
        // whichever letter the translation marks as shortcut.
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
    }

    // The input box the program asks names with is Qt's own.
    void inputBoxSpeaksGerman()
    {
        QInputDialog dialog;
        dialog.setLabelText(QStringLiteral("Gleis:"));
        dialog.show();
        // QInputDialog creates its own button box, so the test looks it up among the dialog's
        // children.
        QDialogButtonBox *box = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(box);
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Abbrechen"));
        dialog.reject();
    }

    void secondPreparationChangesNothing()
    {
        // A repeated preparation must keep the German labels and must still report the Qt
        // translations as installed.
        Startup::PrepareApplication();
        QVERIFY(Startup::InstallQtTranslations());
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
