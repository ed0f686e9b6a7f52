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

    std::string text() const { return backend_.get ? backend_.get() : text_; }
    void setText(const std::string& text) {
        if (backend_.set)
            backend_.set(text);
        else
            text_ = text;
    }
    void setBackend(Backend backend) { backend_ = std::move(backend); }

private:
    Backend backend_;
    std::string text_;
};

}  // namespace quillet
