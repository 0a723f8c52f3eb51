/*
 * The installed translator sits in an atomic pointer, stored with release and loaded with acquire,
 * so a worker thread sees a translator set elsewhere; FillText works on its own.
 */
#include "UserText.h"

#include <atomic>

namespace device {

namespace {

std::atomic<TextTranslator> g_translator{nullptr};

} // namespace

std::string UserText(const char* context, const char* sourceText) {
    const TextTranslator translator = g_translator.load(std::memory_order_acquire);
    return translator ? translator(context, sourceText) : std::string(sourceText);
}

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        // When '%' is the last character, the digit is '\0' and the '%' stays.
        const char digit = at + 1 < text.size() ? text[at + 1] : '\0';
        const size_t index = static_cast<size_t>(digit - '1');
        if (text[at] == '%' && digit >= '1' && digit <= '9' && index < values.size()) {
            // For "%2 of %1" with {"a", "b"} the result is "b of a".
            filled += values.begin()[index];
            ++at;
            continue;
        }
        filled += text[at];
    }
    return filled;
}

void SetTextTranslator(TextTranslator translator) {
    g_translator.store(translator, std::memory_order_release);
}

} // namespace device
