#include "platform/db/engine.h"

namespace db {
// The server engine is linked in when it is built; until then there is none.
std::unique_ptr<Engine> makePostgresEngine() { return nullptr; }
}  // namespace db
