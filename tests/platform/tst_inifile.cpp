#include "platform/IniFile.h"
#include <QtTest>
class TestIniFile : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
