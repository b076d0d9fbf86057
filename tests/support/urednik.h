#pragma once
// A store on the test server as the administrator's road makes it: the
// database made and owned by an owner role (with the right to create
// databases only), every table of the program in it, the stations' role
// (NOLOGIN) granted what the program's plan gives a station, and a clerk's
// login role that is a member of it. The program of a test connects as the
// clerk; what a test does behind the program's back (faults, damage) it
// does as the owner.

#include <QString>

#include "platform/db/connection.h"

namespace dbtest {

// The roles of the test server (made once, shared by the test programs).
QString ownerRole();
QString stationsRole();
QString clerkRole();
// Makes the roles when they are missing; false with the reason.
bool makeRoles(QString* err);

// A new store (a copy of one made once per test program): clerk is the
// clerk's connection (Schema::Check), owner the owner's. False with the
// reason.
bool makeClerkStore(db::ConnectionSpec& clerk, db::ConnectionSpec& owner, QString* err);

}  // namespace dbtest
