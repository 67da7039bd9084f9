#pragma once

// The collection of the program's custom form functions and its registered
// handler, shared by every entry object. Declaring, listing and running the
// functions comes with the form-function registry; so far the collection is
// the one object that every entry object shares.

namespace kforms {

class clsDefFormFunctions final {};

} // namespace kforms
