#pragma once

// The main window's menu and tool bar as tables: what BuildMenus and
// BuildToolBar make, row by row.

#include <span>

namespace hoofdmenu {

// The main menu: each row a menu or an item under its parent ("" for the
// menu bar); a caption of "-" makes a separator.
struct MenuRij {
    const char* parent;
    const char* name;
    const char* caption;
};

// Tool bar: name, image index, hint; an empty hint marks a separator.
struct KnopRij {
    const char* name;
    int image;
    const char* hint;
};

std::span<const MenuRij> MenuRijen();
std::span<const KnopRij> KnopRijen();
// The tool buttons that follow the state of the data.
std::span<const char* const> DataKnoppen();

}  // namespace hoofdmenu
