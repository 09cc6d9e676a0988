#!/usr/bin/env zsh
# Prints, one a line, what zsh's completion offers at the end of a command line, with the
# completion functions of a folder first on fpath. zsh completes only where it reads a
# terminal: this drives an interactive zsh on a pseudo-terminal, notes every match that its
# completion adds and ends that zsh when the completion is over.
#
#   zsh -f scripts/zsh-completion-offers.zsh FUNCTION_FOLDER 'kelmora-cli encrypt --k'
zmodload zsh/zpty

zpty shell zsh -f -i
zpty -w shell "PROMPT=''; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
zpty -w shell "zstyle ':completion:*' insert-tab false"
# Every compadd that adds matches (not one that only asks which would match) notes them.
zpty -w shell 'typeset -ga offered
compadd() {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
    local -a matches
    builtin compadd -A matches "$@"
    offered+=($matches)
    builtin compadd "$@"
}'
zpty -w shell 'comppostfuncs=(print-offered); print-offered() { print -r -- "OFFERED<${(pj:\x1f:)offered}>"; exit }'
zpty -w shell 'bindkey "^I" complete-word'
# The terminal echoes each line written: the marker is quoted there, bare only when printed.
zpty -w shell "print -r -- READY'<>'"
local line
while zpty -r shell line; do [[ $line == *'READY<>'* ]] && break; done

zpty -w -n shell "$2"$'\t'
while zpty -r shell line; do
    if [[ $line == *'OFFERED<'*'>'* ]]; then
        line=${line##*OFFERED<}
        print -rl -- ${(ps:\x1f:)${line%>*}}
        break
    fi
done
zpty -d shell
