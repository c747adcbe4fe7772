#!/usr/bin/env python3
"""Lists the pointer and scalar data members declared without an initialiser in the
classes and structs of the given sources (default: src/), as file:line: declaration.
With --fix it gives each one where it is declared: nullptr, false, 0 or {}.

Exits 1 when it lists any (the members it cannot classify, a template parameter or a
type it does not know, are left alone and not listed)."""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

INTEGERS = {
    'char', 'short', 'int', 'long', 'unsigned', 'signed', 'size_t', 'ptrdiff_t', 'qsizetype', 'qint8', 'qint16',
    'qint32', 'qint64', 'quint8', 'quint16', 'quint32', 'quint64', 'qintptr', 'quintptr', 'uint', 'ulong', 'ushort',
    'uchar', 'int8_t', 'int16_t', 'int32_t', 'int64_t', 'uint8_t', 'uint16_t', 'uint32_t', 'uint64_t', 'WId',
    'char16_t', 'char32_t', 'intptr_t', 'uintptr_t',
}
FLOATS = {'float', 'double', 'qreal'}
# Qt class types that read like enums but construct to a value of their own.
CONSTRUCTED = {'QMetaObject::Connection', 'QAccessible::State', 'Qt::Alignment'}
# Class types whose default constructor leaves the value unset.
UNSET_CLASSES = re.compile(r'^(std::chrono::)?(nanoseconds|microseconds|milliseconds|seconds|minutes|hours|duration<.*>)$')


def blank(text):
    """The text with comments, string and character literals and preprocessor lines
    turned into spaces (line breaks kept), so offsets stay those of the original."""
    out = list(text)
    i, n = 0, len(text)

    def wipe(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in ' \t':
            i += 1
            continue
        if line_start and c == '#':
            j = i
            while j < n and (text[j] != '\n' or text[j - 1] == '\\'):
                j += 1
            wipe(i, j)
            i = j
            continue
        line_start = c == '\n'
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            wipe(i, j)
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            wipe(i, j)
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i) + len(m.group(1)) + 2
            wipe(i + 1, end)
            i = end
        elif c in '"\'' and not (c == '\'' and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            wipe(i + 1, j)
            i = j + 1
        else:
            i += 1
    return ''.join(out)


def strip_balanced(text, start_pattern):
    """Removes every macro call matching start_pattern with its balanced parentheses."""
    while True:
        m = re.search(start_pattern, text)
        if not m:
            return text
        end = m.end()
        rest = text[end:]
        if rest.lstrip().startswith('('):
            depth = 0
            k = end + (len(rest) - len(rest.lstrip()))
            while k < len(text):
                depth += {'(': 1, ')': -1}.get(text[k], 0)
                k += 1
                if depth == 0:
                    break
            end = k
        text = text[:m.start()] + ' ' * (end - m.start()) + text[end:]


ACCESS = re.compile(r'^\s*((public|private|protected)(\s+(slots|Q_SLOTS))?|signals|Q_SIGNALS)\s*:')
CLASS_HEAD = re.compile(r'\s*((static|const|constexpr|inline)\s+)*(template\s*<.*>\s*)?(class|struct|union)\b', re.S)


def without_labels(text):
    """The statement without Qt's macros ("Q_OBJECT", "Q_PROPERTY(...)") and access labels."""
    text = strip_balanced(text, r'\bQ_[A-Z_]+\b')
    while ACCESS.match(text):
        text = ACCESS.sub('', text, count=1)
    return text


def member_statements(code):
    """(text, offset of its ';') of each statement directly inside a class or struct body."""
    stack = []  # True for a class body
    start = 0
    statements = []
    for i, c in enumerate(code):
        if c == '{':
            head = code[start:i]
            is_class = CLASS_HEAD.match(without_labels(head)) is not None
            # An initialiser in braces belongs to the statement, as do lambdas in it.
            if stack and stack[-1][0] and not is_class and re.search(r'(\w|>|\]|=)\s*$', head) \
                    and '(' not in head.split('=')[0]:
                stack.append((False, 'init'))
                continue
            stack.append((is_class, head))
            start = i + 1
        elif c == '}':
            if not stack:
                continue
            kind = stack.pop()
            if kind[1] == 'init':
                continue
            # A function body or a nested type ends the statement where the class
            # resumes; a type followed by a declarator ("} m_x;") is seen as one
            # statement with braces, and left alone.
            start = i + 1
        elif c == ';':
            if stack and stack[-1][0]:
                statements.append((code[start:i], i))
            if not stack or stack[-1][1] != 'init':
                start = i + 1
    return statements



def classify(statement, enums):
    """(declaration, initialiser) for a member that needs one, else None."""
    text = re.sub(r'\[\[[^\]]*\]\]', ' ', without_labels(statement))
    text = ' '.join(text.split())
    if not text or any(ch in text for ch in '(={&,') or text.endswith(']') and '[' not in text:
        return None
    if re.match(r'(using|typedef|friend|static|template|enum|class|struct|union|namespace|return|virtual|'
                r'inline|constexpr|extern|operator)\b', text):
        return None
    m = re.match(r'^(?:mutable\s+)?(?:const\s+)?(?:volatile\s+)?(.*?)\s*(\*\s*(?:const\s*)?)?'
                 r'([A-Za-z_]\w*)(\s*\[[^\]]*\])?(\s*:\s*\d+)?$', text)
    if not m:
        return None
    type_name, pointer, _, array, bits = m.groups()
    type_name = type_name.strip()
    if not type_name or type_name in ('const', 'mutable', 'else', 'goto', 'delete', 'throw', 'case', 'default'):
        return None
    if bits:
        return None
    if pointer or re.search(r'\*\s*(const\s*)?$', type_name):
        return text, ' = nullptr' if not array else '{}'
    plain = re.sub(r'^(std::)', '', type_name)
    plain = re.sub(r'^(unsigned|signed)\s+', '', plain).replace('long long', 'long')
    if array:
        if plain in INTEGERS or plain in FLOATS or plain == 'bool' or type_name in enums:
            return text, '{}'
        return None
    if plain == 'bool':
        return text, ' = false'
    if plain in INTEGERS or set(plain.split()) <= INTEGERS:
        return text, ' = 0'
    if plain in FLOATS:
        return text, ' = 0.0'
    if type_name in enums or UNSET_CLASSES.match(type_name):
        return text, '{}'
    return None


def known_enums(files):
    """The names of the enums the sources declare."""
    names = set()
    for path in files:
        code = blank(path.read_text())
        names.update(re.findall(r'\benum\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)', code))
    return names


class EnumTypes:
    """Whether a member's type is an enum: one of the sources' own, or one of Qt's
    ("Qt::Orientation", "QFont::Weight")."""

    def __init__(self, names):
        self.names = names

    def __contains__(self, type_name):
        if type_name in CONSTRUCTED:
            return False
        return type_name.split('::')[-1] in self.names or type_name.startswith('Qt::') \
            or re.match(r'^Q[A-Z]\w*::[A-Z]\w*$', type_name) is not None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('paths', nargs='*', default=[str(ROOT / 'src')])
    parser.add_argument('--fix', action='store_true', help='write the initialisers into the files')
    args = parser.parse_args()
    files = []
    for p in map(pathlib.Path, args.paths):
        files += sorted(p.rglob('*')) if p.is_dir() else [p]
    files = [f for f in files if f.suffix in ('.h', '.cpp')]
    enums = EnumTypes(known_enums(files))
    found = 0
    for path in files:
        text = path.read_text()
        edits = []
        for statement, semicolon in member_statements(blank(text)):
            result = classify(statement, enums)
            if not result:
                continue
            declaration, initialiser = result
            line = text.count('\n', 0, semicolon) + 1
            print(f'{path.relative_to(ROOT)}:{line}: {declaration}{initialiser}')
            edits.append((semicolon, initialiser))
            found += 1
        if args.fix and edits:
            for offset, initialiser in sorted(edits, reverse=True):
                text = text[:offset] + initialiser + text[offset:]
            path.write_text(text)
    print(f'{found} members without an initialiser', file=sys.stderr)
    return 1 if found and not args.fix else 0


if __name__ == '__main__':
    sys.exit(main())
