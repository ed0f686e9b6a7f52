// A row includes its own folder and the floors below: the model, the on-screen keyboard's
// editable text, the colours, the engine layer.
#pragma once
#include "colour/TextContrast.hpp"
#include "keyboard/EditableText.hpp"
#include "list/ListServices.hpp"
#include "platform/display/Group.hpp"
#include "shell/model/ListNode.hpp"
