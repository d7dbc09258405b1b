#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <elf.h>

/** Whether a binary still carries what names the functions inside it.

    Packages ship their binaries stripped: the symbol table and the debug
    information are gone, and only the dynamic symbols stay. A plug-in built
    with hidden visibility exports its entry points, its embedded resources
    and the standard library's templates it instantiated (which its own code
    calls as much as the framework does), so none of its own functions and
    none of the framework's can be named, nor told apart. Its unwind tables
    stay too: they give where each function begins and ends, not whose it is. */
class BinarySymbols
{
public:
    /** True only for an ELF file read whole that has neither a symbol table
        nor debug information. A file that cannot be read as one says false:
        what cannot be shown stripped is judged as a binary with names. */
    static bool isStripped (const juce::File& binary)
    {
        juce::FileInputStream in (binary);
        Elf64_Ehdr header {};
        if (! in.openedOk() || ! readAt (in, 0, &header, sizeof (header)))
            return false;
        if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
            || header.e_shentsize != sizeof (Elf64_Shdr) || header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum)
            return false;

        Elf64_Shdr names {};
        if (! readAt (in, header.e_shoff + header.e_shstrndx * sizeof (Elf64_Shdr), &names, sizeof (names)))
            return false;

        for (int i = 0; i < header.e_shnum; ++i)
        {
            Elf64_Shdr section {};
            if (! readAt (in, header.e_shoff + (Elf64_Off) i * sizeof (Elf64_Shdr), &section, sizeof (section)))
                return false;
            if (section.sh_type == SHT_SYMTAB)
                return false;

            char name[16] {};
            if (section.sh_name < names.sh_size
                && ! readAt (in, names.sh_offset + section.sh_name, name, sizeof (name) - 1, true))
                return false;
            // Compressed the old way (".zdebug_info") or the new, the section keeps its name.
            if (std::strcmp (name, ".debug_info") == 0 || std::strcmp (name, ".zdebug_info") == 0)
                return false;
        }
        return true;
    }

private:
    /** Reads size bytes at offset; with allowShort, a read cut off by the
        file's end is enough (a section name near the end of its table). */
    static bool readAt (juce::FileInputStream& in, juce::uint64 offset, void* into, size_t size, bool allowShort = false)
    {
        if (offset >= (juce::uint64) in.getTotalLength() || ! in.setPosition ((juce::int64) offset))
            return false;
        const auto got = in.read (into, (int) size);
        return got == (int) size || (allowShort && got > 0);
    }
};
