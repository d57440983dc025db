#pragma once

// What every run needs before its first window or message, whether it shows windows or not.
namespace Startup {
// The default locale (a machine without one gets the German locale: the program and its shipped
// configuration are German) and Qt's German translations. Needs the application object.
void PrepareApplication();
// Loads Qt's own German texts (standard buttons, file dialogs, input boxes) once per process.
// False when the translation file is not installed; Qt's dialogs then stay English.
bool InstallQtTranslations();
bool QtTranslationsInstalled();
} // namespace Startup
