#pragma once

#include "tools/installation.h"

#include <QString>
#include <optional>

namespace tiv::test {

// Lays an installation as tools::makeInstallation does, from a copy of one laid before with the same options:
// the first caller of a build lays it into a cache of the build folder, every later one (in any test
// process) copies its files and clones its MySQL companies' databases from template databases of the same
// server. The cache is keyed by the options, the schema's definition, the day and the laying code's
// libraries, so a change to any of them lays afresh; the build's programs (buildDir) are copied in afresh
// after the copy. An installation the folder already holds files of, or a MySQL company whose database
// already holds tables, is completed by makeInstallation itself, as is one the cache cannot lay (with a
// warning). Returns nothing, with the reason in *error, on failure.
std::optional<tools::InstallationResult> layInstallation(const tools::InstallationOptions& options,
                                                         QString* error = nullptr);

} // namespace tiv::test
