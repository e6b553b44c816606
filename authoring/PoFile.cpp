// gettext's PO files: one entry a text, its msgctxt naming the array and the row, its msgid the
// Simplified Chinese source, its msgstr the translation; comments say who speaks and which
// picture shows the card.

#include <algorithm>
#include <utility>

#include "authoring/StringFileCommon.h"

namespace authoring {

namespace string_files {

namespace {

// The counterpart of PoUnquoted: the five characters escaped here are the five escapes it takes,
// so a text written and read back is unchanged. Other bytes, those of UTF-8 characters included,
// are copied as they are. A character added to one of the two must be added to the other.
std::string PoQuoted(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted += c;
        }
    }
    return quoted + "\"";
}

// A text with line breaks is written one line of the text per line of the file, as PO editors
// show it.
std::string PoString(std::string_view keyword, std::string_view text)
{
    // A text stays on the keyword's line when it has no line break or its first one is its last
    // character, so "a\n" is not split. An empty text comes here too and gives the keyword
    // followed by "".
    if (text.find('\n') == std::string_view::npos || text.find('\n') == text.size() - 1)
        return std::string(keyword) + " " + PoQuoted(text) + "\n";
    // The empty text after the keyword is the start that the lines below add to: "a\nb" becomes
    // msgid "", then "a\n", then "b", which ReadContinuation joins again.
    std::string written = std::string(keyword) + " \"\"\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The piece keeps its line break, so the pieces joined give exactly the text. With a break
        // at the very end, start reaches the size and no empty piece follows.
        end = end == std::string_view::npos ? text.size() : end + 1;
        written += PoQuoted(text.substr(start, end - start)) + "\n";
        start = end;
    }
    return written;
}

// A line break in the text would put its rest on a line without "#", which PoReader refuses or
// takes for part of an entry. A space does instead, since the reader does not use the wording of
// these comments.
std::string CommentLine(std::string_view prefix, std::string_view text)
{
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return std::string(prefix) + line + "\n";
}

// Takes one quoted text that fills the whole view, so the caller trims the line first.
rt::Result<std::string> PoUnquoted(std::string_view quoted)
{
    // The size is tested first because a lone double quote is both the front and the back of its
    // view.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return rt::Error{"expected a text in double quotes"};
    std::string text;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        // The loop stops before the closing quote, so a bare quote met here is inside the text.
        // Two quoted texts on one line are refused by this as well.
        if (c == '"')
            return rt::Error{"a double quote inside a text must be written \\\""};
        if (c != '\\') {
            text += c;
            continue;
        }
        // After the step i must still be before the closing quote. In the four characters "a\" the
        // backslash is at 2, i becomes 3, and 3 + 1 > 3 holds: the backslash would escape the
        // closing quote.
        if (++i + 1 > quoted.size() - 1)
            return rt::Error{"a text ends in a lone backslash"};
        switch (quoted[i]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        default: return rt::Error{std::string("the escape \\") + quoted[i] + " is not one a PO file has"};
        }
    }
    return text;
}

// The value of the first header line that has the field, trimmed, or "" when no line has it. A
// field that is there but empty gives "" too.
std::string HeaderField(std::string_view header, std::string_view field)
{
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        std::string_view line = header.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The colon must follow the name directly, which keeps "Language" from matching the line
        // "Language-Team: ...".
        if (line.starts_with(field) && line.substr(field.size()).starts_with(":"))
            return std::string(Trimmed(line.substr(field.size() + 1)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return "";
}

// Reads a PO file a line at a time. An entry is gathered until a blank line, a comment or the
// next entry's first keyword ends it; the header entry (an empty msgid) names the language.
class PoReader {
public:
    // The name is kept as a view, so its characters must outlive the reader.
    explicit PoReader(std::string_view fileName) : m_fileName(fileName) {}

    rt::Result<StringFile> Read(std::string_view text)
    {
        int lineNumber = 0;
        // With <= an empty text still counts as one line. The last line sets start past the size,
        // which ends the loop, and so does the first fault.
        for (size_t start = 0; start <= text.size() && !m_failure;) {
            size_t end = text.find('\n', start);
            std::string_view line = Trimmed(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            start = end == std::string_view::npos ? text.size() + 1 : end + 1;
            // A byte order mark before the first line would hide the "#" or keyword that the line
            // starts with.
            if (++lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
                line.remove_prefix(3);
            ReadLine(line, lineNumber);
        }
        // The last entry may have no blank line after it to finish it.
        if (!m_failure)
            FinishEntry();
        if (m_failure)
            return *m_failure;
        return WithLanguage();
    }

private:
    // What has been gathered of the entry being read. The texts are optional so that one not given
    // differs from one given as "", as the header's msgid is.
    struct Pending {
        std::optional<std::string> context, id, translation;
        // Points into one of the three texts of this same object, and is null until a keyword has
        // been read.
        std::string* last = nullptr;   // what a continued text adds to
        bool fuzzy = false;
        // Where the entry's first keyword stands, for the messages; 0 while none has been read.
        int line = 0;
    };

    void ReadLine(std::string_view line, int lineNumber)
    {
        if (line.empty()) {
            FinishEntry();
            return;
        }
        // Tested before other comments, so an obsolete line does not end the entry being gathered.
        if (line.starts_with("#~"))
            return;   // an obsolete entry, kept by editors for reference
        if (line.starts_with("#")) {
            // A comment after a msgid or msgstr belongs to the next entry. The gathered one is
            // finished before the flag is set below, or the flag would go to the wrong entry.
            if (m_pending.id || m_pending.translation)
                FinishEntry();
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos)
                m_pending.fuzzy = true;
            return;
        }
        // ReadKeyword does not take these for msgid or msgstr, since no space follows the name;
        // without this test they would get the general message at the end.
        if (line.starts_with("msgid_plural") || line.starts_with("msgstr[")) {
            Fail(lineNumber, "plural forms are not used by this table");
            return;
        }
        // ReadKeyword returns true for a faulty line as well, so the line is not tried against the
        // other keywords and gets one message.
        if (ReadKeyword(line, lineNumber, "msgctxt", m_pending.context) || ReadKeyword(line, lineNumber, "msgid", m_pending.id) ||
            ReadKeyword(line, lineNumber, "msgstr", m_pending.translation))
            return;
        if (line.starts_with("\"")) {
            ReadContinuation(line, lineNumber);
            return;
        }
        Fail(lineNumber, "this line is not PO: expected msgctxt, msgid, msgstr, a quoted text or a comment");
    }

    // False when the line does not start with the keyword.
    bool ReadKeyword(std::string_view line, int lineNumber, std::string_view name, std::optional<std::string>& slot)
    {
        // The name must be followed by a space, a tab or the end of the line. A keyword alone is
        // accepted here and then fails as a missing quoted text.
        if (!line.starts_with(name) || (line.size() > name.size() && line[name.size()] != ' ' && line[name.size()] != '\t'))
            return false;
        // An entry may follow the last one without a blank line between them.
        if ((name == "msgctxt" || name == "msgid") && m_pending.translation)
            FinishEntry();
        // The slot is a member of m_pending, which FinishEntry empties in place, so the reference
        // stays good and the slot is free for the new entry.
        if (slot) {
            Fail(lineNumber, std::string(name) + " is given twice in one entry");
            return true;
        }
        auto value = PoUnquoted(Trimmed(line.substr(name.size())));
        if (!value) {
            Fail(lineNumber, value.ErrorMessage());
            return true;
        }
        // Only the first keyword sets the line, so a fault of the whole entry is reported where it
        // begins.
        if (m_pending.line == 0)
            m_pending.line = lineNumber;
        slot = std::move(value).Value();
        m_pending.last = &*slot;
        return true;
    }

    // Adds to the text read last, whichever keyword it had.
    void ReadContinuation(std::string_view line, int lineNumber)
    {
        if (m_pending.last == nullptr) {
            Fail(lineNumber, "a continued text follows no msgid or msgstr");
            return;
        }
        auto value = PoUnquoted(line);
        if (!value) {
            Fail(lineNumber, value.ErrorMessage());
            return;
        }
        *m_pending.last += *value;
    }

    // Turns what was gathered into the header or an entry of the file. Calling it with nothing
    // gathered does nothing, so several blank lines in a row do no harm.
    void FinishEntry()
    {
        // Emptying m_pending first also clears last, so a quoted line after a blank one is a fault
        // and is not added to the finished entry.
        Pending pending = std::exchange(m_pending, {});
        // Only comments were read. A fuzzy flag among them is dropped, so it counts only with no
        // blank line before its entry.
        if (!pending.id && !pending.context && !pending.translation)
            return;
        if (!pending.id || !pending.translation) {
            Fail(pending.line, "an entry needs both a msgid and a msgstr");
            return;
        }
        // Both conditions are needed: an empty msgid with a msgctxt is an ordinary entry whose
        // source is empty. If a file has a second header, it replaces the first.
        if (!pending.context && pending.id->empty()) {
            m_header = *pending.translation;
            m_sawHeader = true;
            return;
        }
        // An entry without a msgctxt has no row to go to, so it ends the reading like one whose
        // msgctxt cannot be read.
        auto entry = pending.context ? EntryOfContext(*pending.context) : std::nullopt;
        if (!entry) {
            Fail(pending.line, "the entry's msgctxt must name its array and row, as \"Story_01:12\"");
            return;
        }
        entry->source = *pending.id;
        entry->translation = *pending.translation;
        entry->fuzzy = pending.fuzzy;
        entry->line = pending.line;
        m_file.entries.push_back(std::move(*entry));
    }

    rt::Result<StringFile> WithLanguage()
    {
        if (!m_sawHeader)
            return rt::Error{std::string(m_fileName) + ": the file has no header entry (msgid \"\") naming its language"};
        // The column field, which WritePo writes, goes before Language, which is used only when
        // the column is absent or empty.
        std::string column = HeaderField(m_header, "X-Storyplayer-Column");
        auto language = FindLanguageColumn(!column.empty() ? column : HeaderField(m_header, "Language"));
        if (!language)
            return rt::Error{std::string(m_fileName) + ": the header names no language this table is translated into "
                             "(its Language is \"" + HeaderField(m_header, "Language") + "\")"};
        m_file.language = *language;
        // Moves the result out, so one reader serves for one Read.
        return std::move(m_file);
    }

    // The first fault ends the reading.
    void Fail(int line, const std::string& what)
    {
        // Reading may go on to the end of the current line after a fault, so a later one must not
        // replace the first.
        if (!m_failure)
            m_failure = rt::Error{std::string(m_fileName) + ":" + std::to_string(line) + ": " + what};
    }

    std::string_view m_fileName;
    StringFile m_file;
    Pending m_pending;
    std::string m_header;
    bool m_sawHeader = false;
    std::optional<rt::Error> m_failure;
};

} // namespace

rt::Result<StringFile> ReadPo(std::string_view text, std::string_view fileName)
{
    return PoReader(fileName).Read(text);
}

} // namespace string_files

using namespace string_files;

// The date and the language's names go into the header as they are, so they must hold no character
// that PoQuoted would escape.
std::string WritePo(const std::vector<StringEntry>& entries, const LanguageColumn& language, std::string_view revisionDate)
{
    std::string po;
    po += "# The texts of Story/Multilingualism.json for translation into " + language.column + ".\n";
    po += "# msgctxt names the array and the row id; msgid is the Simplified Chinese source.\n";
    po += "# Import the translated file with: storytool strings import FILE\n";
    po += "msgid \"\"\n";
    po += "msgstr \"\"\n";
    // The header lines end in a backslash and an n within the quotes. Read back, these become the
    // line breaks at which HeaderField splits the header.
    po += "\"Project-Id-Version: storyplayer\\n\"\n";
    po += "\"PO-Revision-Date: " + std::string(revisionDate) + "\\n\"\n";
    po += "\"Last-Translator: \\n\"\n";
    po += "\"Language-Team: " + language.column + "\\n\"\n";
    po += "\"Language: " + language.code + "\\n\"\n";
    po += "\"MIME-Version: 1.0\\n\"\n";
    po += "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    po += "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    po += "\"X-Storyplayer-Column: " + language.column + "\\n\"\n";
    for (const auto& entry : entries) {
        po += "\n";
        if (!entry.speaker.empty())
            po += CommentLine(entry.picture.starts_with("Sprite/Role/")    ? "#. said by: "
                              : entry.picture.starts_with("Sprite/Place/") ? "#. at the place: "
                                                                           : "#. under the name: ",
                              entry.speaker);
        if (!entry.picture.empty())
            po += CommentLine("#. picture: ", entry.picture);
        po += PoString("msgctxt", entry.Context());
        po += PoString("msgid", entry.source);
        po += PoString("msgstr", entry.translation);
    }
    return po;
}

} // namespace authoring
