#pragma once
// Versioned schema changes, applied in order at start-up inside one transaction. A shipped
// migration is never edited: a change to the schema is a new version.
#include "server/cloud/sql_connection.h"

namespace pitchflick::cloud {

int latestSchemaVersion();
// Brings the database to the newest version (or to `upTo`, to build an older one); safe when
// several instances start at once.
void migrate(SqlConnection& connection, int upTo = latestSchemaVersion());

}  // namespace pitchflick::cloud
