#pragma once

// The rows of the main window's menu tree (MainMenus_tree.cpp).

namespace quorvik::menus {

enum Flags {
    None = 0,
    Checkable = 1,            // carries a check mark (set by its command)
    Checked = 2 | Checkable,  // checked at start
    Disabled = 4,             // disabled at start
    Hidden = 8,               // a menu that never shows in the bar
    Inert = 16,               // an item with no command of its own
};

struct Entry {
    int depth;
    const char *caption;  // empty: a separator
    const char *name;
    const char *shortcut = "";
    int flags = None;
};

extern const Entry kTree[];
extern const int kTreeSize;

} // namespace quorvik::menus
