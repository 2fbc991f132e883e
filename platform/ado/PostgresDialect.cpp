#include "platform/ado/PostgresDialect.h"

#include <cstddef>
#include <optional>

#include "platform/ado/Provider.h"
#include "platform/rtl/SysUtils.h"

namespace ado::postgres {
namespace {

struct Token {
    enum class Kind { Blank, Word, SingleQuoted, DoubleQuoted, Semicolon, Other } kind;
    std::string text;  // as written; for a quoted one its content, quotes undone
    std::size_t end = 0;  // where it ends in the statement
};

bool IsWordStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordPart(unsigned char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// The content of a literal quoted with `quote` starting at `pos`, a doubled quote standing for
// one; `pos` moves past the closing quote.
std::string ReadQuoted(const std::string& text, std::size_t& pos, char quote)
{
    std::string content;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == quote) {
            if (pos + 1 < text.size() && text[pos + 1] == quote) {
                content += quote;
                ++pos;
                continue;
            }
            ++pos;
            return content;
        }
        content += text[pos];
    }
    throw EProviderError(std::string("В тексте запроса не закрыта кавычка ") + quote);
}

// The opening "$tag$" (or "$$") of a dollar-quoted string at `pos`, or "" when none stands there.
std::string DollarTagAt(const std::string& text, std::size_t pos)
{
    std::size_t end = pos + 1;
    if (end < text.size() && IsWordStart(static_cast<unsigned char>(text[end])))
        while (end < text.size() && text[end] != '$' && IsWordPart(static_cast<unsigned char>(text[end])))
            ++end;
    if (end >= text.size() || text[end] != '$')
        return {};
    return text.substr(pos, end - pos + 1);
}

// A block comment from its "/*" at `pos`; `pos` moves past its end, or to the end of the text
// when it is not closed. The server nests comments, SQLite does not: a "/*" inside one is refused,
// since the one would take for a comment what the other runs.
void SkipBlockComment(const std::string& text, std::size_t& pos)
{
    const std::size_t end = text.find("*/", pos + 2);
    if (text.find("/*", pos + 2) < end)
        throw EProviderError("В тексте запроса комментарий внутри комментария: закройте первый до начала второго");
    pos = end == std::string::npos ? text.size() : end + 2;
}

std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '\'' || c == '"') {
            std::string content = ReadQuoted(text, pos, static_cast<char>(c));
            tokens.push_back({c == '\'' ? Token::Kind::SingleQuoted : Token::Kind::DoubleQuoted, std::move(content), pos});
            continue;
        }
        if (c == '-' && text.compare(pos, 2, "--") == 0) {
            pos = text.find('\n', pos);
            pos = pos == std::string::npos ? text.size() : pos;
            tokens.push_back({Token::Kind::Blank, " ", pos});
            continue;
        }
        if (c == '/' && text.compare(pos, 2, "/*") == 0) {
            SkipBlockComment(text, pos);
            tokens.push_back({Token::Kind::Blank, " ", pos});
            continue;
        }
        // The server would read a string here that SQLite, and the windows' dialect, do not:
        // what the one takes for a literal the other may run as statements.
        if ((c == 'E' || c == 'e') && pos + 1 < text.size() && text[pos + 1] == '\'')
            throw EProviderError("В тексте запроса строка E'…': текст пишут в простых кавычках");
        if (c == '$' && !DollarTagAt(text, pos).empty())
            throw EProviderError("В тексте запроса строка в знаках " + DollarTagAt(text, pos) +
                                 ": текст пишут в кавычках");
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
                ++pos;
            tokens.push_back({Token::Kind::Blank, text.substr(start, pos - start), pos});
            continue;
        }
        if (IsWordStart(c)) {
            while (pos < text.size() && IsWordPart(static_cast<unsigned char>(text[pos])))
                ++pos;
            tokens.push_back({Token::Kind::Word, text.substr(start, pos - start), pos});
            continue;
        }
        ++pos;
        tokens.push_back({c == ';' ? Token::Kind::Semicolon : Token::Kind::Other, std::string(1, static_cast<char>(c)), pos});
    }
    return tokens;
}

std::string Written(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::SingleQuoted:
    case Token::Kind::DoubleQuoted:
        return QuotedStr(token.text);
    default:
        return token.text;
    }
}

bool IsWord(const Token& token, const char* word)
{
    return token.kind == Token::Kind::Word && LowerCase(token.text) == word;
}

// The index of the next token after `i` that is not blank, or tokens.size().
std::size_t NextSolid(const std::vector<Token>& tokens, std::size_t i)
{
    for (++i; i < tokens.size(); ++i)
        if (tokens[i].kind != Token::Kind::Blank)
            return i;
    return tokens.size();
}

// The solid tokens from `i` on spell out `words`.
bool Spells(const std::vector<Token>& tokens, std::size_t i, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (i >= tokens.size() || !IsWord(tokens[i], word))
            return false;
        i = NextSolid(tokens, i);
    }
    return true;
}

bool IsTableDefinition(const std::vector<Token>& tokens)
{
    const std::size_t first = NextSolid(tokens, static_cast<std::size_t>(-1));
    return Spells(tokens, first, {"create", "table"}) || Spells(tokens, first, {"alter", "table"});
}

bool IsLiteral(const Token& token)
{
    return token.kind == Token::Kind::SingleQuoted || token.kind == Token::Kind::DoubleQuoted;
}

bool IsSymbol(const std::vector<Token>& tokens, std::size_t i, char symbol)
{
    return i < tokens.size() && tokens[i].kind == Token::Kind::Other && tokens[i].text[0] == symbol;
}

// DateValue( <literal> ) at `i`: the date it names, and `i` past the closing parenthesis.
std::string DateValueCall(const std::vector<Token>& tokens, std::size_t& i)
{
    const std::size_t open = NextSolid(tokens, i);
    const std::size_t argument = NextSolid(tokens, open);
    const std::size_t close = NextSolid(tokens, argument);
    if (!IsSymbol(tokens, open, '(') || argument >= tokens.size() || !IsLiteral(tokens[argument]) ||
        !IsSymbol(tokens, close, ')'))
        throw EProviderError("DateValue: на сервере даётся только текст даты в кавычках");
    const std::string text = Trim(tokens[argument].text);
    const auto iso = IsoDateOf(text);
    if (!iso)
        throw EProviderError(NotADate(text));
    i = close;
    return "DATE '" + *iso + "'";
}

// The words of a table definition after which a name stands: "ADD COLUMN date DATE" has a column
// named date, "CREATE TABLE real" a table named real.
bool NameFollows(const Token& word)
{
    for (const char* keyword : {"table", "exists", "add", "column", "rename", "to"})
        if (IsWord(word, keyword))
            return true;
    return false;
}

// SQLite's column types as the server's, in a table definition: a type follows a column's name.
std::optional<std::string> ServerType(const std::vector<Token>& tokens, std::size_t i, std::size_t previous)
{
    if (previous >= tokens.size() || tokens[previous].kind != Token::Kind::Word || NameFollows(tokens[previous]))
        return std::nullopt;
    const std::string word = LowerCase(tokens[i].text);
    if (word == "real")
        return "DOUBLE PRECISION";
    if (word == "boolean")
        return "INTEGER";
    if (word == "date")
        return "TIMESTAMP";
    return std::nullopt;
}

} // namespace

std::vector<std::string> SplitStatements(const std::string& script)
{
    std::vector<std::string> statements;
    std::size_t start = 0;
    bool solid = false;
    const auto keep = [&](std::size_t end) {
        if (solid)
            statements.push_back(Trim(script.substr(start, end - start)));
        solid = false;
    };
    for (const Token& token : Tokenize(script)) {
        if (token.kind == Token::Kind::Semicolon) {
            keep(token.end - 1);
            start = token.end;
        } else {
            solid = solid || token.kind != Token::Kind::Blank;
        }
    }
    keep(script.size());
    return statements;
}

std::string Translate(const std::string& statement)
{
    const std::vector<Token> tokens = Tokenize(statement);
    const bool tableDefinition = IsTableDefinition(tokens);
    std::string sql;
    sql.reserve(statement.size() + 16);
    std::size_t previous = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == Token::Kind::Blank) {
            sql += token.text;
            continue;
        }
        if (IsWord(token, "datevalue")) {
            sql += DateValueCall(tokens, i);
        } else if (tableDefinition && Spells(tokens, i, {"integer", "primary", "key", "autoincrement"})) {
            sql += "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            for (int words = 0; words < 3; ++words)
                i = NextSolid(tokens, i);
        } else if (const auto type = tableDefinition && token.kind == Token::Kind::Word
                                         ? ServerType(tokens, i, previous)
                                         : std::nullopt) {
            sql += *type;
        } else {
            // 'text' right after a word would be a prefixed string on the server (e'…', b'…').
            if (token.kind == Token::Kind::DoubleQuoted && i > 0 && tokens[i - 1].kind == Token::Kind::Word)
                sql += ' ';
            sql += Written(token);
        }
        previous = i;
    }
    return sql;
}

std::string NumberedParameters(const std::string& statement, int& marks)
{
    marks = 0;
    std::string numbered;
    std::size_t written = 0;  // the statement up to here is in `numbered` already
    for (const Token& token : Tokenize(statement)) {
        if (token.kind == Token::Kind::Other && token.text == "?") {
            numbered += statement.substr(written, token.end - 1 - written) + "$" + std::to_string(++marks);
            written = token.end;
        }
    }
    return numbered + statement.substr(written);
}

std::vector<std::string> RisingIdColumns(const std::string& statement)
{
    const std::vector<Token> tokens = Tokenize(statement);
    const std::size_t first = NextSolid(tokens, static_cast<std::size_t>(-1));
    if (!Spells(tokens, first, {"create", "table"}))
        return {};
    std::size_t name = NextSolid(tokens, NextSolid(tokens, first));
    if (Spells(tokens, name, {"if", "not", "exists"}))
        name = NextSolid(tokens, NextSolid(tokens, NextSolid(tokens, name)));
    if (name >= tokens.size() || tokens[name].kind != Token::Kind::Word)
        return {};
    std::vector<std::string> columns;
    std::size_t previous = tokens.size();
    for (std::size_t i = NextSolid(tokens, name); i < tokens.size(); i = NextSolid(tokens, i)) {
        if (previous < tokens.size() && tokens[previous].kind == Token::Kind::Word &&
            Spells(tokens, i, {"integer", "primary", "key", "autoincrement"}))
            columns.push_back(LowerCase(tokens[name].text) + "." + LowerCase(tokens[previous].text));
        previous = i;
    }
    return columns;
}

} // namespace ado::postgres
