// How the validator decides that it cannot judge: which binaries it calls
// stripped, and how a run that could not judge a check ends.
#include "validator/BinarySymbols.h"
#include "validator/ValidationReport.h"

#include "support/UniqueTempFolder.h"

#include <gtest/gtest.h>

namespace
{
    struct Section { const char* name; juce::uint32 type; };

    /** A 64-bit ELF file holding only a section header table with the given
        sections (after the null section and the table of names). */
    juce::MemoryBlock elfWithSections (std::initializer_list<Section> sections)
    {
        // The name table opens with a NUL, so offset 0 is the empty name that the zeroed null
        // section header at index 0 points to.
        std::string names (1, '\0');
        std::vector<Elf64_Shdr> headers (1);
        Elf64_Shdr nameTable {};
        nameTable.sh_type = SHT_STRTAB;
        // sh_name is a byte offset into names, so ".shstrtab" sits at 1 and the first caller
        // section, such as ".text", at 11 (1, then 9 letters, then a NUL).
        nameTable.sh_name = (juce::uint32) names.size();
        names += std::string (".shstrtab") + '\0';
        headers.push_back (nameTable);
        for (const auto& section : sections)
        {
            Elf64_Shdr header {};
            header.sh_type = section.type;
            header.sh_name = (juce::uint32) names.size();
            names += std::string (section.name) + '\0';
            headers.push_back (header);
        }

        Elf64_Ehdr elf {};
        // Only the magic and the 64-bit class are set; type, machine and program headers stay
        // zero, so the file offers nothing but its section headers to judge from.
        std::memcpy (elf.e_ident, ELFMAG, SELFMAG);
        elf.e_ident[EI_CLASS] = ELFCLASS64;
        elf.e_shentsize = sizeof (Elf64_Shdr);
        elf.e_shnum = (Elf64_Half) headers.size();
        // Index 1 is the name table pushed right after the null section, and its bytes start
        // directly after the file header.
        elf.e_shstrndx = 1;
        headers[1].sh_offset = sizeof (elf);
        headers[1].sh_size = names.size();
        // The header table follows the name bytes with no padding, and the writes below must keep
        // this order: file header, then names, then headers.
        elf.e_shoff = sizeof (elf) + names.size();

        juce::MemoryOutputStream out;
        out.write (&elf, sizeof (elf));
        out.write (names.data(), names.size());
        out.write (headers.data(), headers.size() * sizeof (Elf64_Shdr));
        return out.getMemoryBlock();
    }
}

TEST (BinarySymbols, CallsStrippedOnlyAnElfFileWithNeitherSymbolTableNorDebugInformation)
{
    // This image is reused below, cut short, for the unreadable cases.
    const auto withoutNames = elfWithSections ({ { ".text", SHT_PROGBITS }, { ".dynsym", SHT_DYNSYM }, { ".eh_frame", SHT_PROGBITS } });
    struct Case { const char* what; juce::MemoryBlock bytes; bool stripped; };
    // Whole names decide: a symbol table, .debug_info or .zdebug_info marks a file as not
    // stripped, while .debug_info_extra does not.
    const Case cases[] = {
        { "only dynamic symbols and unwind tables, as strip leaves a library", withoutNames, true },
        { "a symbol table (a Release build)", elfWithSections ({ { ".text", SHT_PROGBITS }, { ".symtab", SHT_SYMTAB } }), false },
        { "debug information without a symbol table", elfWithSections ({ { ".text", SHT_PROGBITS }, { ".debug_info", SHT_PROGBITS } }), false },
        { "compressed debug information", elfWithSections ({ { ".zdebug_info", SHT_PROGBITS } }), false },
        { "a section whose name merely begins like debug information", elfWithSections ({ { ".debug_info_extra", SHT_PROGBITS } }), true },
        // What cannot be read as an ELF file is judged as if it had names.
        { "the section table cut off", juce::MemoryBlock (withoutNames.getData(), withoutNames.getSize() - 8), false },
        { "only the file header", juce::MemoryBlock (withoutNames.getData(), sizeof (Elf64_Ehdr)), false },
        { "not an ELF file", juce::MemoryBlock ("#!/bin/sh\nexit 0\n", 17), false },
        { "an empty file", juce::MemoryBlock(), false },
    };

    // One folder serves every case, and each case overwrites the same binary.so before it is
    // judged.
    const auto folder = createUniqueTempFolder ("corvanthil-binary-symbols");
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile ("binary.so");
        // A failed write stops the whole test, so no case is judged on bytes left over from the
        // case before.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.what;
        EXPECT_EQ (BinarySymbols::isStripped (file), c.stripped) << c.what;
    }
    // A file that does not exist is not called stripped either.
    EXPECT_FALSE (BinarySymbols::isStripped (folder.getChildFile ("missing.so")));
    folder.deleteRecursively();
}

// Checks that could not be judged are listed once each, in first-seen order, after PASS or the
// failure count, and numFailures ignores them.
TEST (ValidationReport, EndsNamingTheChecksItCouldNotJudgeWithoutCountingThemAsFailures)
{
    struct Case { int failures; juce::StringArray notJudged; const char* summary; };
    const Case cases[] = {
        { 0, {}, "PASS" },
        { 0, { "allocations" }, "PASS (not judged: allocations)" },
        { 0, { "allocations", "editor", "allocations" }, "PASS (not judged: allocations, editor)" },
        { 2, {}, "FAIL: 2 failure(s)" },
        { 1, { "allocations" }, "FAIL: 1 failure(s) (not judged: allocations)" },
    };
    for (const auto& c : cases)
    {
        ValidationReport report;
        for (int i = 0; i < c.failures; ++i)
            report.fail ("processing", "failure " + juce::String (i));
        // Repeated names, as with "allocations" twice in the third case, appear once in the
        // summary.
        for (const auto& check : c.notJudged)
            report.notJudged (check, "why");
        EXPECT_EQ (report.summary(), juce::String (c.summary));
        EXPECT_EQ (report.numFailures(), c.failures);
    }
}
