// A text helper that asks the application for its locale: a floor that includes one above it
// can no longer be built, tested or reused without everything up to that floor.
#pragma once
#include "platform/text/Unicode.hpp"
#include "utils/Utf8.hpp"
#include "shell/Application.hpp"
