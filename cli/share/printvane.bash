# bash completion for printvane
_printvane()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --paper) COMPREPLY=($(compgen -W "A3 A4 A5 Letter Legal" -- "$cur")); return ;;
        --units) COMPREPLY=($(compgen -W "mm in" -- "$cur")); return ;;
        --align) COMPREPLY=($(compgen -W "left right center justify" -- "$cur")); return ;;
        --type) COMPREPLY=($(compgen -W "text rtf csv tsv" -- "$cur")); return ;;
        -P|--printer)
            if command -v lpstat >/dev/null 2>&1; then
                COMPREPLY=($(compgen -W "$(lpstat -e 2>/dev/null)" -- "$cur"))
            fi
            COMPREPLY+=($(compgen -f -- "$cur"))
            return ;;
        -o|--output|--header|--footer|--preview-snapshot)
            COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --pages|--copies|--title|--margins|--font|--tab-size) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "-o --output -P --printer --pages --copies --count --layout-json --preview
            --preview-snapshot --title --header --footer --no-header --no-footer --units --margins --paper
            --landscape --font --align --tab-size --reflow --type -h --help --version" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _printvane printvane
