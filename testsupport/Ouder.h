#pragma once

#include <QString>

#include <chrono>

namespace testsupport {

// Sets the last change of the file, or of the folder and everything in it
// (no link followed), back by the given time: what a job left that long ago.
// False when one of them could not be set.
bool MaakOuder(const QString& pad, std::chrono::seconds hoeveel);

}  // namespace testsupport
