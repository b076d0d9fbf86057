#pragma once
// Passwords are kept only as Argon2id hash strings. A password is compared
// as the login compares it: trimmed, letters a-z in capitals.

#include <QString>

// The form in which a password is compared.
QString NormalizePassword(const QString& plain);
// An Argon2id hash string of the normalised password ("" when hashing fails).
QString HashPassword(const QString& plain);
// The part of a HashPassword string before its salt: algorithm and costs.
QString PasswordHashForm();
// True when stored is a hash string made by HashPassword.
bool IsPasswordHash(const QString& stored);
// The hash string an entered password gives under the settings of a stored
// hash (its part before the last "$": algorithm, costs and salt), so that a
// hash the station may not read can be compared where it is kept; "" when
// the settings are not those of an Argon2id hash.
QString HashPasswordWith(const QString& settings, const QString& plain);
// Checks an entered password against a stored value. A stored value that is
// not a hash (from an older installation) is compared in the normalised form.
bool CheckPassword(const QString& stored, const QString& entered);
