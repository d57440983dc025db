#pragma once
// Start-up shared by the benchmark programs.
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "platform/AppPaths.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace BenchSupport {

// Before the application object: the figures need windows that are never shown.
inline void UseOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After the application object: messages to the console, German numbers, and the configuration
// (benchmarks are built into <build>/bench, the configuration and schema stand in <build>/bin).
// True when the configuration was found and read.
inline bool Prepare()
{
    static ConsoleResponder responder;
    Messages::SetResponder(&responder);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDir here(QCoreApplication::applicationDirPath());
    const QString bin = QDir::cleanPath(here.filePath(QStringLiteral("../bin")));
    if (!here.exists(QStringLiteral("Gleisfolge.ini")) && QFile::exists(bin + QStringLiteral("/Gleisfolge.ini")))
        AppPaths::SetApplicationDirOverride(bin);
    return TORMain::Instance().ConfigurationFound() && ReadConfiguration(Configuration());
}

} // namespace BenchSupport
