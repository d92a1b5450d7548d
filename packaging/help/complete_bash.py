"""The bash completion of a program's command line (command_line_places.CommandLine)."""


def value_action(entry):
    """What bash offers for the value of ENTRY, an option that takes one."""
    if entry.choices():
        action = f'COMPREPLY=($(compgen -W "{" ".join(entry.choices())}" -- "$cur"))'
        if entry.choices_go_on():
            action = "compopt -o nospace 2>/dev/null; " + action
        return action
    if entry.takes_file():
        return 'COMPREPLY=($(compgen -f -- "$cur"))'
    return ":"


def find_command(line):
    """Sets $command to the first word that is neither an option nor an option's value
    ("tolvik --variant lin flash": flash). bash splits "--variant=lin" at the "=" unless
    told otherwise: a "=" after the option puts its value one word further."""
    takes_value = "|".join(line.value_option_names())
    out = ['  for ((i = 1; i < COMP_CWORD; i++)); do',
           '    case ${COMP_WORDS[i]} in']
    if takes_value:
        out.append(f'      {takes_value}) [[ ${{COMP_WORDS[i+1]}} == = ]] && ((i++)); ((i++)) ;;')
    out += ['      -*) ;;',
            '      *) command=${COMP_WORDS[i]}; break ;;',
            '    esac',
            '  done']
    return out


def place_case(place, line):
    out = [f'    {place.command or chr(34) * 2})']
    values = [entry for entry in place.options if entry.value]
    if values:
        out.append('      case $prev in')
        out += [f'        {"|".join(entry.names)}) {value_action(entry)}; return ;;'
                for entry in values]
        out.append('      esac')
    options = " ".join(name for entry in place.options for name in entry.names)
    out.append(f'      options="{options}"')
    if place.words == "commands":
        out.append(f'      words="{" ".join(line.command_words())}" ;;')
    else:
        out.append(f'      files={"1" if place.words == "files" else ""} ;;')
    return out


def bash(line):
    fn = "_" + line.name.replace("-", "_")
    out = [f'# bash completion for {line.name}, made at build time from "{line.name} --help".',
           f"{fn}() {{",
           '  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}',
           '  local command="" options="" words="" files="" i',
           '  # bash cuts "--variant=l" into "--variant", "=", "l": the option is before "=".',
           '  if [[ $cur == = ]]; then',
           '    cur=""',
           '  elif [[ $prev == = ]]; then',
           '    prev=${COMP_WORDS[COMP_CWORD-2]}',
           '  fi']
    if line.commands:
        out += find_command(line)
    out.append('  case $command in')
    for place in line.places:
        out += place_case(place, line)
    out += ['  esac',
            '  if [[ $cur == -* ]]; then',
            '    COMPREPLY=($(compgen -W "$options" -- "$cur"))',
            '  elif [[ -n $words ]]; then',
            '    COMPREPLY=($(compgen -W "$words" -- "$cur"))',
            '  elif [[ -n $files ]]; then',
            '    COMPREPLY=($(compgen -f -- "$cur"))',
            '  else',
            '    COMPREPLY=($(compgen -W "$options" -- "$cur"))',
            '  fi',
            '}',
            f'complete -o filenames -F {fn} {line.name}',
            '']
    return "\n".join(out)
