#pragma once
// The board's schema, as a list of steps applied in order and recorded in the database, the
// same for SQLite and PostgreSQL. A step once released is never edited: a change is a new
// step at the end.

#include "database.h"

namespace server {

/// Applies the steps the database has not had yet, in one transaction (several servers
/// starting at once on one PostgreSQL take turns). Returns the schema version now in place.
/// Throws DatabaseError when a step fails, or when the database is of a newer schema than
/// this server knows.
int migrate(Database& database);

/// The version a fully migrated database has.
int latestSchemaVersion();

}  // namespace server
