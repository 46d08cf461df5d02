# bash completion for gaming-mouse-ctl                     -*- shell-script -*-
# SPDX-License-Identifier: MIT

_gaming_mouse_ctl()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --data-dir)
            _filedir -d
            return
            ;;
        --profile)
            COMPREPLY=($(compgen -W '0 1 2 3 4' -- "$cur"))
            return
            ;;
        --index)
            return
            ;;
        --slot)
            COMPREPLY=($(compgen -W '0 1 2' -- "$cur"))
            return
            ;;
        --simulate)
            # One option after another, separated by commas.
            local done="" part=$cur
            if [[ $cur == *,* ]]; then
                done=${cur%,*},
                part=${cur##*,}
            fi
            local IFS=$'\n'
            COMPREPLY=($(compgen -P "$done" -W 'products=primary
products=secondary
products=both
sensor=
battery=
charge=0
charge=1
charge=2
presence=0
presence=1
access=granted
access=denied
refuse=reset
refuse=apply' -- "$part"))
            # bash replaces only what follows the last "=" of the word.
            [[ $cur == *=* ]] && COMPREPLY=("${COMPREPLY[@]#"${cur%=*}="}")
            compopt -o nospace
            return
            ;;
    esac
    $split && return

    # The command and its first word, skipping options and their values.
    local command="" sub="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --data-dir | --profile | --index | --slot) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                elif [[ -z $sub ]]; then
                    sub=${words[i]}
                fi
                ;;
        esac
    done

    local common='--data-dir --help --version'
    local device='--simulate --simulate= --trace'
    if [[ $cur == -* ]]; then
        local options=$common
        case $command in
            settings) [[ $sub == show ]] && options+=' --json' ;;
            profile)
                [[ $sub == dump || $sub == list ]] && options+=' --json'
                [[ $sub == switch ]] && options+=" $device"
                [[ $sub == link || $sub == unlink ]] && options+=' --slot'
                ;;
            macro)
                [[ $sub == dump || $sub == events ]] && options+=' --json'
                [[ $sub == events ]] && options+=' --index'
                ;;
            status) options+=" --json $device" ;;
            apply) options+=" --profile $device" ;;
            reset) options+=" --yes $device" ;;
            list) options+=" --descriptors $device" ;;
            monitor | dpi-button | rate-button) options+=" $device" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    case $command in
        "")
            COMPREPLY=($(compgen -W 'settings profile macro list status apply
                monitor reset dpi-button rate-button' -- "$cur"))
            ;;
        settings)
            [[ -z $sub ]] && COMPREPLY=($(compgen -W 'init show' -- "$cur"))
            ;;
        profile)
            if [[ -z $sub ]]; then
                COMPREPLY=($(compgen -W 'dump check export import link list switch
                    unlink' -- "$cur"))
            elif [[ ($sub == export || $sub == import || $sub == switch || $sub == link ||
                $sub == unlink) && $prev == "$sub" ]]; then
                COMPREPLY=($(compgen -W '0 1 2 3 4' -- "$cur"))
            elif [[ $sub == switch || $sub == list || $sub == unlink ]]; then
                COMPREPLY=()
            else
                _filedir psf
            fi
            ;;
        macro)
            if [[ -z $sub ]]; then
                COMPREPLY=($(compgen -W 'dump events rewrite' -- "$cur"))
            else
                _filedir '@(mlf|mkf|mbf)'
            fi
            ;;
    esac
} &&
    complete -F _gaming_mouse_ctl gaming-mouse-ctl

# ex: filetype=sh
