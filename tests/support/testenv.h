#pragma once

// What every test program sets up before its application object exists: private per-user and temporary
// folders, so that no test reads or writes the developer's settings or another test's files, the offscreen
// platform unless one is named, an Italian default locale and a foreign C locale.

#include <QTemporaryDir>

#include <memory>

namespace tiv::test {

// The private home of the test program; the folders live as long as the returned object.
std::unique_ptr<QTemporaryDir> prepareTestEnvironment();

} // namespace tiv::test
