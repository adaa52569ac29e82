/*
 * Hides the differences between SQLite and PostgreSQL from the store. The scheme of a spec picks
 * the backend, sqlFor() turns one statement text into either dialect, and SqlField reads a column
 * as a number or text whichever way its value is held.
 */
#include "database.h"

#include <charconv>

#include "postgres_database.h"
#include "sqlite_database.h"

namespace server {

std::int64_t SqlField::integer() const {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return *number;
    }
    // The whole text must be a number that fits: "42" gives 42, while "", "42x" or an overflow
    // throws.
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::int64_t number = 0;
        const auto [end, error] =
            std::from_chars(text->data(), text->data() + text->size(), number);
        if (error == std::errc() && end == text->data() + text->size()) {
            return number;
        }
        throw DatabaseError("not a number in an integer column: " + *text);
    }
    // A field holding neither an integer nor text reads as 0.
    return 0;
}

const std::string& SqlField::text() const {
    // Static because a reference to it is returned; an integer field also reads as "", not as its
    // digits.
    static const std::string empty;
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : empty;
}

std::string sqlFor(Dialect dialect, std::string_view sql) {
    const bool pg = dialect == Dialect::Postgres;
    const std::pair<std::string_view, std::string_view> tokens[] = {
        {"{id}", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"{bytes}", pg ? "BYTEA" : "BLOB"},
        {"{skip_locked}", pg ? "FOR UPDATE SKIP LOCKED" : ""},
    };
    std::string out(sql);
    for (const auto& [token, replacement] : tokens) {
        // The search resumes after the replacement, so inserted text is never expanded again.
        for (auto at = out.find(token); at != std::string::npos;
             at = out.find(token, at + replacement.size())) {
            out.replace(at, token.size(), replacement);
        }
    }
    return out;
}

std::unique_ptr<Database> openDatabase(const std::string& spec, int connections) {
    if (spec.starts_with("sqlite:")) {
        // "sqlite:runs.db" opens "runs.db"; connections has no effect here.
        return std::make_unique<SqliteDatabase>(spec.substr(7));
    }
    if (spec.starts_with("postgresql://") || spec.starts_with("postgres://")) {
        return std::make_unique<PostgresDatabase>(spec, connections);
    }
    throw DatabaseError("--db takes sqlite:PATH or postgresql://…, not \"" + spec + "\"");
}

}  // namespace server
