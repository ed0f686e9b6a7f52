#pragma once
#include <cstdint>
#include <functional>

#include "utils/TextHelper.hpp"

namespace quillet {

class Clock;
class Display;
class DisplayPool;
class FrameTicker;
class Input;
class InputCapture;
class MonoTimer;
class PieChart;
class Random;
class SoundManager;
class TimeWarp;
class UndoHistory;
class Timers;
class Utf8;

// Everything the list browser's components use of the rest of the program, handed to each of
// them at construction. The references outlive the list browser.
struct ListServices {
    Display& display;
    DisplayPool& layers;  // the content layers
    TimeWarp& timeWarp;
    Timers& timers;
    FrameTicker& frames;
    const Clock& clock;
    Random& random;
    Input& input;
    const InputCapture& capture;
    SoundManager& sounds;
    PieChart& palette;  // the last colour
    MonoTimer& itemTimers;
    UndoHistory& history;  // the steps of this run that can be undone
    Utf8& utf8;
    std::function<std::int64_t()> takeId;  // the next id for a node that has none
    TextHelper::Environment textEnvironment;
    std::function<bool()> isRightToLeftLayout;  // the current keyboard layout is written right to left
    std::function<bool()> marksNumbers;         // the calculator setting is on: numbers get plates
};

}  // namespace quillet
