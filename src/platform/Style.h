#pragma once

#include <QString>

// The program's named visual styles: Qt style sheets compiled in as resources under
// :/styles/<name>.qss.
namespace Style {
// Applies the named style to the application. When no style of that name exists the style
// error box says so and the default look stays; returns whether the style was applied.
bool TrySetStyle(const QString &name);
// Where styles are looked up (tests point it at a folder without the style).
QString StyleFolder();
void SetStyleFolder(const QString &folder);
} // namespace Style
