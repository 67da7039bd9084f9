// The object-to-relational library grows here; this unit keeps the shared
// library target buildable while it has no other sources.
namespace KestrelObjects {
const char *libraryName() { return "KestrelObjects"; }
}
