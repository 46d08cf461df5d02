#!/usr/bin/env bash
# Runs the completion of gaming-mouse-ctl on command lines as bash splits
# them and compares the offered words. Exit 77: bash-completion is missing.
set -u
completion=$1
framework=/usr/share/bash-completion/bash_completion
[[ -r $framework ]] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"
# Outside a real completion compopt only complains.
compopt() { :; }

failures=0
# check LINE EXPECTED: the words offered at the end of LINE, sorted.
check() {
    local line=$1 expected=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    # bash's split: blanks separate words, each "=" is a word of its own.
    local spaced=${line//=/ = }
    read -ra COMP_WORDS <<<"$spaced"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _gaming_mouse_ctl gaming-mouse-ctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line': expected '$expected', got '$got'"
        failures=$((failures + 1))
    fi
}

check 'gaming-mouse-ctl s' 'settings status'
check 'gaming-mouse-ctl settings ' 'init show'
check 'gaming-mouse-ctl settings show --j' '--json'
check 'gaming-mouse-ctl settings init --j' ''
check 'gaming-mouse-ctl macro events f.mlf --i' '--index'
check 'gaming-mouse-ctl --data-dir /tmp profile ' 'check dump export import link list switch unlink'
check 'gaming-mouse-ctl profile link ' '0 1 2 3 4'
check 'gaming-mouse-ctl profile unlink 1 --s' '--slot'
check 'gaming-mouse-ctl profile link 1 --slot ' '0 1 2'
check 'gaming-mouse-ctl profile export ' '0 1 2 3 4'
check 'gaming-mouse-ctl profile switch ' '0 1 2 3 4'
check 'gaming-mouse-ctl profile switch 2 --t' '--trace'
check 'gaming-mouse-ctl profile list --j' '--json'
check 'gaming-mouse-ctl apply --profile ' '0 1 2 3 4'
check 'gaming-mouse-ctl reset --' '--data-dir --help --simulate --simulate= --trace --version --yes'
check 'gaming-mouse-ctl status --simulate=ch' 'charge=0 charge=1 charge=2'
check 'gaming-mouse-ctl status --simulate=products=both,ac' 'both,access=denied both,access=granted'
check 'gaming-mouse-ctl apply --simulate=re' 'refuse=apply refuse=reset'
check 'gaming-mouse-ctl list --d' '--data-dir --descriptors'

((failures == 0)) && echo "completion: all cases pass"
exit $((failures > 0))
