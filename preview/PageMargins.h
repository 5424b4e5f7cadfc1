#pragma once

// The margins of a wizard page's working area, in pixels. The preview lays
// its grid out inside them, and every other page its controls.
inline constexpr int kPageMarginLeft = 200;
inline constexpr int kPageMarginTop = 55;
inline constexpr int kPageMarginRight = 25;
inline constexpr int kPageMarginBottom = 85;
