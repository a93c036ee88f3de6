// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Controls carry their design name as their object name, so that tests and
// accessibility tools find them by it.

#include <QLatin1String>

namespace zefo {

template <typename T>
T* Named(T* control, const char* name) {
  control->setObjectName(QLatin1String(name));
  return control;
}

}  // namespace zefo
