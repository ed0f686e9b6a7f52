#include "shell/ListNodeJson.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// Lists hold items and the root holds lists; nothing deeper is ever shown.
constexpr int kMaxNodeDepth = 32;

constexpr const char* kStoredFields[] = {"text",          "type",   "data",    "completed", "color",
                                         "id",            "name",   "date",    "completedDate",
                                         "scroll",        "numbers", "hasNumbers", "timer"};

bool isStoredField(const std::string& key) {
    for (const char* f : kStoredFields)
        if (key == f) return true;
    return false;
}

std::optional<double> finiteNumber(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A whole number within the range of 64-bit ids.
std::optional<std::int64_t> wholeNumber(const Json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return v.get<std::int64_t>();
    }
    const auto d = finiteNumber(v);
    if (!d || std::floor(*d) != *d || std::fabs(*d) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(*d);
}

std::optional<std::string> text(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<NumberEntry> numberEntry(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    NumberEntry e;
    const auto str = [&](const char* k, std::string& out) {
        if (auto it = v.find(k); it != v.end() && it->is_string()) out = it->get<std::string>();
    };
    const auto num = [&](const char* k, double& out) {
        if (auto it = v.find(k); it != v.end())
            if (auto d = finiteNumber(*it)) out = *d;
    };
    auto value = v.find("value");
    if (value == v.end()) return std::nullopt;
    if (value->is_string()) e.value = value->get<std::string>();
    else if (auto n = wholeNumber(*value); n && *n >= 0) e.value = std::to_string(*n);
    else return std::nullopt;
    str("text1", e.text1);
    str("text2", e.text2);
    num("x", e.x);
    num("y", e.y);
    num("width", e.width);
    num("height", e.height);
    num("scale", e.scale);
    return e;
}

ListNodePtr readNode(const Json& v, int depth) {
    auto node = std::make_shared<ListNode>();
    if (!v.is_object()) return node;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        const Json& f = it.value();
        if (!isStoredField(key)) {
            node->unknown[key] = f;
        } else if (key == "text") {
            node->text = text(f);
        } else if (key == "type") {
            node->type = text(f);
        } else if (key == "name") {
            node->name = text(f);
        } else if (key == "date") {
            if (f.is_string()) node->date = f.get<std::string>();
            else if (auto n = wholeNumber(f)) node->date = std::to_string(*n);
        } else if (key == "data") {
            if (!f.is_array()) continue;
            if (depth >= kMaxNodeDepth) {
                node->unknown[key] = f;  // too deep to show; kept as it was
                continue;
            }
            auto& children = node->children();
            children.reserve(f.size());
            for (const Json& c : f)
                if (c.is_object()) children.push_back(readNode(c, depth + 1));
        } else if (key == "completed") {
            if (f.is_boolean()) node->completed = f.get<bool>() ? 1 : 0;
            else if (auto d = finiteNumber(f); d && *d >= 0 && *d < 1e15)
                node->completed = static_cast<std::int64_t>(*d);
        } else if (key == "color") {
            if (auto n = wholeNumber(f); n && *n >= 1 && *n <= 11) node->color = static_cast<int>(*n);
        } else if (key == "id") {
            if (f.is_string()) node->id = NodeId{f.get<std::string>()};
            else if (auto n = wholeNumber(f)) node->id = NodeId{*n};
        } else if (key == "completedDate") {
            node->completedDate = finiteNumber(f);
        } else if (key == "scroll") {
            if (auto d = finiteNumber(f)) node->scroll = std::max(0.0, *d);
        } else if (key == "timer") {
            if (auto d = finiteNumber(f); d && *d >= 0) node->timer = *d;
        } else if (key == "hasNumbers") {
            if (f.is_boolean()) node->hasNumbers = f.get<bool>();
        } else if (key == "numbers") {
            if (!f.is_array()) continue;
            auto& list = node->numbers.emplace();
            for (const Json& e : f)
                if (auto n = numberEntry(e); n && list.size() < 2) list.push_back(std::move(*n));
        }
    }
    return node;
}

// --- writing ------------------------------------------------------------------------------

class Writer {
public:
    std::string out;

    void string(const std::string& s) {
        if (!isValidUtf8(s)) {
            string(repairUtf8(s));
            return;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        out.push_back('"');
        for (unsigned char c : s) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out.push_back(kHex[c >> 4]);
                        out.push_back(kHex[c & 15]);
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
        }
        out.push_back('"');
    }

    void number(double d) {
        if (!std::isfinite(d)) d = 0;
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) {
            integer(static_cast<std::int64_t>(d));
            return;
        }
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
    }

    void integer(std::int64_t n) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, n);
        out.append(buf, r.ptr);
    }

    void key(const char* k) {
        if (!first_) out.push_back(',');
        first_ = false;
        out.push_back('"');
        out += k;
        out += "\":";
    }

    void node(const ListNode& n) {
        out.push_back('{');
        first_ = true;
        if (n.text) key("text"), string(*n.text);
        if (n.type) key("type"), string(*n.type);
        if (n.name) key("name"), string(*n.name);
        if (n.id) {
            key("id");
            if (auto* i = std::get_if<std::int64_t>(&*n.id)) integer(*i);
            else string(std::get<std::string>(*n.id));
        }
        if (n.color) key("color"), integer(*n.color);
        if (n.completed) key("completed"), integer(*n.completed);
        if (n.date) key("date"), string(*n.date);
        if (n.completedDate) key("completedDate"), number(*n.completedDate);
        if (n.scroll) key("scroll"), number(*n.scroll);
        if (n.timer) key("timer"), number(*n.timer);
        if (n.hasNumbers) key("hasNumbers"), out += *n.hasNumbers ? "true" : "false";
        if (n.numbers) {
            key("numbers");
            out.push_back('[');
            bool firstEntry = true;
            for (const NumberEntry& e : *n.numbers) {
                if (!firstEntry) out.push_back(',');
                firstEntry = false;
                out += "{\"value\":";
                string(e.value);
                out += ",\"text1\":";
                string(e.text1);
                out += ",\"text2\":";
                string(e.text2);
                out += ",\"x\":";
                number(e.x);
                out += ",\"y\":";
                number(e.y);
                out += ",\"width\":";
                number(e.width);
                out += ",\"height\":";
                number(e.height);
                out += ",\"scale\":";
                number(e.scale);
                out.push_back('}');
            }
            out.push_back(']');
        }
        for (auto it = n.unknown.begin(); it != n.unknown.end(); ++it) {
            if (!first_) out.push_back(',');
            first_ = false;
            string(it.key());
            out.push_back(':');
            out += toJsonText(it.value());
        }
        if (n.data) {
            key("data");
            array(*n.data);
        }
        out.push_back('}');
        first_ = false;
    }

    void array(const std::vector<ListNodePtr>& nodes) {
        out.push_back('[');
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i) out.push_back(',');
            if (nodes[i]) node(*nodes[i]);
            else out += "{}";
        }
        out.push_back(']');
    }

private:
    bool first_ = true;
};

}  // namespace

ListNodePtr nodeFromJson(const Json& value) { return readNode(value, 0); }

std::vector<ListNodePtr> nodesFromJson(const Json& array) {
    std::vector<ListNodePtr> out;
    if (!array.is_array()) return out;
    out.reserve(array.size());
    for (const Json& v : array)
        if (v.is_object()) out.push_back(readNode(v, 1));
    return out;
}

std::string nodeToJsonText(const ListNode& node) {
    Writer w;
    w.node(node);
    return std::move(w.out);
}

std::string nodesToJsonText(const std::vector<ListNodePtr>& nodes) {
    Writer w;
    w.array(nodes);
    return std::move(w.out);
}

Json nodesToJson(const std::vector<ListNodePtr>& nodes) {
    auto parsed = parseJson(nodesToJsonText(nodes));
    return parsed ? *parsed : Json::array();
}

ListNodePtr copyNode(const ListNode& node) {
    auto parsed = parseJson(nodeToJsonText(node));
    return parsed ? nodeFromJson(*parsed) : std::make_shared<ListNode>();
}

}  // namespace quillet
