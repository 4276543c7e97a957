# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 rz35x developers
#
# fish completion for rz35xc. As the bash one does, it reads the commands,
# options and what each option takes from rz35xc's own --help, so that they are always those of the
# installed program, and the ports from "rz35xc ports".

# "word<TAB>description" for each command of the "Subcommands:" list, or
# each option of the option lines, of one --help text on standard input.
function __rz35xc_help_words --argument-names what
    set -l inside 0
    while read -l line
        if test $what = commands
            if string match -qi -- subcommands: $line
                set inside 1
            else if test $inside = 1; and string match -qr -- '^  \S' $line
                set -l m (string match -r -- '^  (\S+)\s*(.*)$' $line)
                printf '%s\t%s\n' $m[2] $m[3]
            else if test -n "$line"
                set inside 0
            end
        else if set -l m (string match -r -- '^\s*(-\S.*?)\s{2,}(.*)$' $line)
            for word in (string split -n ' ' -- (string replace -a , ' ' -- $m[2]))
                string match -q -- '-*' $word
                and printf '%s\t%s\n' (string replace -r -- '=.*' '' $word) $m[3]
            end
        end
    end
end

# Directories, and the files of the formats rz35xc reads (any case).
function __rz35xc_data_files --argument-names token
    for file in $token*
        if test -d $file
            echo $file/
        else if string match -qri -- '\.(350|351|ya?ml|csv)$' $file
            echo $file
        end
    end
end

function __rz35xc_complete
    set -l tokens (commandline -opc)
    set -l cur (commandline -ct)
    set -l program $tokens[1]
    set -l prev $tokens[-1]
    # "--option=value": the value is completed, the option kept before it.
    set -l prefix ''
    if string match -qr -- '^-[^=]*=' $cur
        set prev (string replace -r -- '=.*' '' $cur)
        set prefix $prev=
        set cur (string replace -r -- '^[^=]*=' '' $cur)
    end

    set -l commands (command $program --help 2>/dev/null | __rz35xc_help_words commands)
    set -l names (string replace -r -- '\t.*' '' $commands)
    set -l subcommand
    for word in $tokens[2..-1]
        if not string match -q -- '-*' $word; and contains -- $word $names
            set subcommand $word
            break
        end
    end

    set -l own_help
    test -n "$subcommand"; and set own_help (command $program $subcommand --help 2>/dev/null)
    # What the option before the word takes, as its help names it.
    set -l arg -
    for line in (command $program --help 2>/dev/null) $own_help
        set -l m (string match -r -- '^\s*(-\S+)(?: (\S+))?\s{2,}' $line)
        or continue
        if contains -- $prev (string split , -- $m[2]); and test (count $m) -ge 3; and test -n "$m[3]"
            and not string match -q -- '*:' $m[3]
            set arg $m[3]
            break
        end
    end

    set -l values
    switch $arg
        case -
            if string match -q -- '-*' $cur
                command $program --help 2>/dev/null | __rz35xc_help_words options
                printf '%s\n' $own_help | __rz35xc_help_words options
            else if test -z "$subcommand"
                printf '%s\n' $commands
            else if contains -- Positionals: $own_help
                # Files where the command takes them: its help lists positionals.
                __rz35xc_data_files $cur
            end
            return
        case PORT
            set values COM1 COM2 (command $program ports 2>/dev/null | string replace -rf '^(\S+).*|^    (?:device|name): (.*)$' '$1$2')
        case FMT
            set values ch-data yaml csv
        case PATH
            set values (__fish_complete_path $cur)
        case FILE OUT
            # --base takes a radio's file; the others (output, trace, log) any.
            if test $prev = --base
                set values (__rz35xc_data_files $cur)
            else
                set values (__fish_complete_path $cur)
            end
        case '*|*'
            set values (string split '|' -- $arg)
        case '*'
            # A number or a text of the user's own: nothing to offer.
            return
    end
    printf '%s\n' $prefix$values
end

complete -c rz35xc -f -a '(__rz35xc_complete)'
