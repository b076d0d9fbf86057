#pragma once
// The benchmark store on a database server: the same content as the
// embedded store, copied in from it.

#include <QString>
#include <functional>

#include "platform/db/database.h"

namespace bench {

// Returns the connection of a complete server store holding the content of the
// embedded store in sqliteFolder, making it when it is missing or was left
// half made (a marker table says it is complete); stores of other versions
// on the server are dropped. server: host, port and user.
db::ConnectionSpec prepareServerStore(const db::ConnectionSpec& server, const QString& sqliteFolder,
                                      const std::function<void(const QString&)>& log,
                                      bool* generated = nullptr);

}  // namespace bench
