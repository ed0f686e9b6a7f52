#pragma once
#include <functional>
#include <string>

namespace quillet {

// The system clipboard's text. Without a backend (the headless host) it lives in memory; the
// window host connects the desktop's own clipboard.
class Clipboard {
public:
    struct Backend {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };

    std::string text() const { return _backend.get ? _backend.get() : _text; }
    void setText(const std::string& text) {
        if (_backend.set)
            _backend.set(text);
        else
            _text = text;
    }
    void setBackend(Backend backend) { _backend = std::move(backend); }

private:
    Backend _backend;
    std::string _text;
};

}  // namespace quillet
