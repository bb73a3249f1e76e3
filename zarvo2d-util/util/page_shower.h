#pragma once

#include <QString>
#include <functional>

/// The program's own way of showing a help page for showPage (gui_utils.h): (page name relative to
/// the help folder, never empty). Until a program sets one, and after it sets an empty function,
/// showPage hands the page to the desktop's handler for local files.
using PageShower = std::function<void(const QString& page)>;
void setPageShower(const PageShower& shower);
