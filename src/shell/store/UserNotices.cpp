/*
 * Writes each notice to standard error as one prefixed line, flushed at once.
 */
#include "shell/store/UserNotices.hpp"

#include <iostream>

namespace quillet {

void StderrNotices::say(const std::string& message) {
    std::cerr << "quillet: " << message << std::endl;
}

}  // namespace quillet
