/*
 * Compiles a pattern with PCRE2 and runs it directly on UTF-8 bytes. The constructor turns the Qt
 * options into flags and keeps the compiled code behind a shared pointer; match combines it with
 * data owned by the calling thread, so threads share only what is read. The next match on a thread
 * overwrites that data, which is why offsets are copied out before match returns.
 */
#include "HighlightDefinitionRegex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace editor {

// Copies of a Utf8Regex share one Code, and the compiled pattern is freed when the last copy goes.
struct Utf8Regex::Code {
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

namespace {

// What one thread matches with: the match data (grown to the largest pattern seen) and a
// context whose machine stack may grow as far as the user-interface engine's.
struct ThreadMatch {
    pcre2_match_data* data = nullptr;
    uint32_t pairs = 0;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;

    ThreadMatch()
    {
        context = pcre2_match_context_create(nullptr);
        stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
        // If either allocation failed, no stack is assigned and matching goes on with the engine's
        // defaults.
        if (context && stack)
            pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~ThreadMatch()
    {
        pcre2_match_data_free(data);
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
    }
    pcre2_match_data* dataFor(const pcre2_code* code)
    {
        uint32_t groups = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
        // The whole match needs a pair besides the groups: 3 groups need 4 pairs. Larger data is
        // kept for smaller patterns. After a failed allocation data is null, so the next call
        // tries again.
        if (!data || pairs < groups + 1) {
            pcre2_match_data_free(data);
            pairs = groups + 1;
            data = pcre2_match_data_create(pairs, nullptr);
        }
        return data;
    }
};

} // namespace

Utf8Regex::Utf8Regex(const QString& pattern, QRegularExpression::PatternOptions options)
{
    uint32_t flags = PCRE2_UTF;
    if (options & QRegularExpression::CaseInsensitiveOption)
        flags |= PCRE2_CASELESS;
    if (options & QRegularExpression::DotMatchesEverythingOption)
        flags |= PCRE2_DOTALL;
    if (options & QRegularExpression::MultilineOption)
        flags |= PCRE2_MULTILINE;
    if (options & QRegularExpression::ExtendedPatternSyntaxOption)
        flags |= PCRE2_EXTENDED;
    if (options & QRegularExpression::InvertedGreedinessOption)
        flags |= PCRE2_UNGREEDY;
    if (options & QRegularExpression::DontCaptureOption)
        flags |= PCRE2_NO_AUTO_CAPTURE;
    if (options & QRegularExpression::UseUnicodePropertiesOption)
        flags |= PCRE2_UCP;
    const QByteArray utf8 = pattern.toUtf8();
    int error = 0;
    PCRE2_SIZE at = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), static_cast<PCRE2_SIZE>(utf8.size()), flags, &error, &at, nullptr);
    // mCode stays null, so isValid is false and match finds nothing.
    if (!code)
        return;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);   // without the JIT the interpreter answers alike
    auto c = std::make_shared<Code>();
    c->code = code;
    mCode = std::move(c);
}

bool Utf8Regex::match(QByteArrayView text, qsizetype from, std::vector<qsizetype>* offsets, bool checked) const
{
    if (!mCode || from < 0 || from > text.size())
        return false;
    thread_local ThreadMatch m;
    pcre2_match_data* data = m.dataFor(mCode->code);
    if (!data)
        return false;
    const int rc = pcre2_match(mCode->code, reinterpret_cast<PCRE2_SPTR>(text.data()), static_cast<PCRE2_SIZE>(text.size()),
                               static_cast<PCRE2_SIZE>(from), checked ? PCRE2_NO_UTF_CHECK : 0, data, m.context);
    // Negative covers both no match and an engine error; 0 would mean too few pairs, which dataFor
    // rules out.
    if (rc <= 0)
        return false;
    if (offsets) {
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
        // rc is one more than the highest group that took part, so a match with only group 1 set
        // gives 4 offsets.
        offsets->resize(static_cast<std::size_t>(rc) * 2);
        for (std::size_t i = 0; i < offsets->size(); ++i)
            (*offsets)[i] = v[i] == PCRE2_UNSET ? -1 : static_cast<qsizetype>(v[i]);
    }
    return true;
}

} // namespace editor
