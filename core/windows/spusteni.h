#pragma once
// Start-up as the user sees it: the embedded engine manager and the
// central data module made ready with their messages shown, then the login
// (the login dialog where the mode or a logon name not found asks for it).

class TData;
class TFFEngineManager;

// TFFEngineManager::ffBaseEngineManagerCreate, then what it has to say
// about the configuration file and the alias.
void SpustSpravce(TFFEngineManager& engine);
// TData::DataCreate with its messages shown, then the login. False when
// the program must end (data.KonecProgramu).
bool SpustData(TData& data, TFFEngineManager* engine);
// The login in the mode of the configuration (LoginForm). False when the
// program must end (its message, if any, shown).
bool Prihlaseni(TData& data);

// The exit code of a start that ended (data.KonecProgramu): 1 for a start
// refused (no configuration, a store that cannot be used, a login refused),
// 0 when the user cancelled the login dialog; 0 for a start that goes on.
int KodUkonceniStartu(const TData& data);
