#pragma once

// The program's table classes that the forms library adds to a database
// definition on request but cannot include: the program hands the library
// their makers when it starts, before it defines its archive.

namespace quorvik {

/// Gives the forms library the maker of the report profile table
/// (TabProspettiStampa), and the program's definition the forms library's
/// label profile table (TabStampaEtichette). Calling it again changes nothing.
void LendTableClassesToForms();

} // namespace quorvik
