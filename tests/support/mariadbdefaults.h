#pragma once

// The two servers of the fixture "mariadb_defaults", set up as a hall may already run MariaDB: its own
// defaults (no sql_mode, latin1) with lower_case_table_names=1, and its defaults outright
// (lower_case_table_names=0). Tests tied to the fixture (MARIADB_DEFAULTS) get both; each has its own folder,
// port and socket.

#include "tests/support/mariadbserver.h"

#include <optional>

namespace tiv::test {

// The running server with lower_case_table_names=1 (caseInsensitiveNames) or =0; nothing when it is not
// there.
std::optional<MariaDbServer> findDefaultsServer(bool caseInsensitiveNames);

} // namespace tiv::test
