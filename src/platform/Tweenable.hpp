#pragma once
#include <string_view>

namespace quillet {

// Anything whose numeric properties an animation may address by name: display objects,
// colour records, list views, the loading clock. The returned pointer stays valid as long
// as the object lives; animations keep the object itself through a weak handle.
class Tweenable {
public:
    virtual ~Tweenable() = default;
    // nullptr when the object has no numeric property of that name.
    virtual double* tweenProperty(std::string_view name) = 0;
};

}  // namespace quillet
