// The list model stands low in the shell, its wiring at the top: a node that knew the wiring
// would make every floor between them part of the model.
#pragma once
#include "platform/json/Json.hpp"
#include "shell/model/ReadLosses.hpp"
#include "shell/ListWiring.hpp"
