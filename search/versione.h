#pragma once

// The version of the search library, as its Ver reads it and its registration records it.

namespace tiv::ricerca {

inline constexpr int VersioneMaggiore = 1;
inline constexpr int VersioneMinore = 0;
inline constexpr int VersioneRevisione = 0;

} // namespace tiv::ricerca
