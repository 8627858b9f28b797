#pragma once
// Putting names from the dictionary into statement texts. A name is written
// as it stands wherever that is safe, so ordinary statements read exactly as
// typed by hand; a name that holds a quote, or that would change its meaning
// unquoted, is quoted so that it can neither break nor alter the statement.

#include <QString>
#include <string>

// The name for use between single quotes of a string literal: each ' doubled.
std::string SqlLiteralText(const QString& name);
// The name as an identifier: unchanged when it reads the same unquoted (an
// upper-case letter, then upper-case letters, digits, _, $ or #); otherwise
// in double quotes, with each " doubled.
std::string SqlIdentifier(const QString& name);
