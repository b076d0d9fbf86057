#pragma once
// The server engine's figures beside the engine itself (which Database
// makes for ConnectionSpec::Kind::Server); the server's administration,
// which callers have from here too: server_admin.h.

#include <QtGlobal>

#include "platform/db/server_admin.h"

namespace db {

// How many times this process has waited for a server's answer (a statement,
// a preparation, or a batch of statements sent together): a figure for the
// benchmarks, independent of the server's speed.
quint64 serverRoundTrips();

}  // namespace db
