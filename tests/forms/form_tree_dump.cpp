// Prints the tree that the program's form reader builds from a text form file, one line per
// object, property and value, in the form that form_oracle.pas prints for Free Pascal's
// converter; the conformance test compares the two. Exit code 1 when the reader rejects the text.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "vcl/resource/FormResource.h"

namespace {

std::string hex(const std::uint8_t* bytes, std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Printable ASCII as it is, everything else (and the backslash) as \xHH.
std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= ' ' && c <= '~' && c != '\\')
            out += static_cast<char>(c);
        else
            out += "\\x" + hex(&c, 1);
    }
    return out;
}

// The converter stores True, False and nil as value kinds of their own and prints them so.
std::string identifier(const std::string& name) {
    for (const char* word : {"True", "False", "nil"})
        if (SameName(name, word)) return word;
    return name;
}

void dumpProperties(std::ostream& out, const std::vector<TFormProperty>& properties, const std::string& indent);

void dumpValue(std::ostream& out, const TFormValue& v, const std::string& indent) {
    switch (v.Kind) {
        case TFormValueKind::Integer: out << "int " << v.Integer << '\n'; break;
        case TFormValueKind::Float: {
            // Free Pascal 3.2.2's converter stores every float as an Extended whatever its
            // suffix, so the kind is left out here; compared as the nearest double.
            const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(v.Float));
            char buf[20];
            std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(bits));
            out << "extended " << buf << '\n';
            break;
        }
        case TFormValueKind::String: out << "string " << escaped(v.Text) << '\n'; break;
        case TFormValueKind::Identifier: out << "ident " << identifier(v.Text) << '\n'; break;
        case TFormValueKind::Set: {
            out << "set [";
            for (std::size_t i = 0; i < v.Names.size(); ++i) out << (i ? "," : "") << v.Names[i];
            out << "]\n";
            break;
        }
        case TFormValueKind::Binary: out << "binary " << hex(v.Bytes.data(), v.Bytes.size()) << '\n'; break;
        case TFormValueKind::List:
            out << "(\n";
            for (const TFormValue& item : v.Items) {
                out << indent << "  ";
                dumpValue(out, item, indent + "  ");
            }
            out << indent << ")\n";
            break;
        case TFormValueKind::Collection:
            out << "<\n";
            for (const TFormCollectionItem& item : v.Elements) {
                out << indent << "  item\n";
                dumpProperties(out, item.Properties, indent + "    ");
                out << indent << "  end\n";
            }
            out << indent << ">\n";
            break;
    }
}

void dumpProperties(std::ostream& out, const std::vector<TFormProperty>& properties, const std::string& indent) {
    for (const TFormProperty& p : properties) {
        out << indent << p.Name << " = ";
        dumpValue(out, p.Value, indent);
    }
}

void dumpObject(std::ostream& out, const TFormObject& o, const std::string& indent) {
    const char* keyword = o.Kind == TFormObjectKind::Inline      ? "inline"
                          : o.Kind == TFormObjectKind::Inherited ? "inherited"
                                                                 : "object";
    out << indent << keyword << ' ' << o.Name << ": " << o.ClassName;
    if (o.HasPosition) out << " [" << o.Position << ']';
    out << '\n';
    dumpProperties(out, o.Properties, indent + "  ");
    for (const TFormObject& child : o.Children) dumpObject(out, child, indent + "  ");
    out << indent << "end\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: form_tree_dump FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "cannot open " << argv[1] << '\n';
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        TFormObject root = ParseFormResource(text.str());
        dumpObject(std::cout, root, "");
    } catch (const EReadError& e) {
        std::cout << "rejected: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
