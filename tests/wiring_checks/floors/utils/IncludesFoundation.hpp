// Folders that share a floor know nothing of each other: a UTF-8 function that waits on a tween
// would tie the two folders of the floor into one.
#pragma once
#include "utils/Utf8.hpp"
#include "foundation/TimeWarp.hpp"
