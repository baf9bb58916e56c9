#pragma once
// Shared test helpers: temporary folders and settings that never touch the user's files.
#include <QTemporaryDir>
