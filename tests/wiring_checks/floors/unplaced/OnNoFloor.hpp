// A new folder stands on a floor before its first include counts: the floors say where it goes.
#pragma once
#include "list/ListView.hpp"
