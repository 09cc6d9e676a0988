# fish completion for kelmora-cli
#
# The first word is the command (or --help, --version); after it come the options that the
# command takes, their values, and files or folders. Each option is offered once; the key
# comes from one place only.

set -l commands encrypt decrypt wipe

# Files only where a path may stand.
complete -c kelmora-cli -f

# The command.
set -l first "not __fish_seen_subcommand_from $commands"
complete -c kelmora-cli -n $first -a encrypt -d 'зашифровать'
complete -c kelmora-cli -n $first -a decrypt -d 'дешифровать'
complete -c kelmora-cli -n $first -a wipe -d 'удалить с затиранием'
complete -c kelmora-cli -n $first -s h -l help -d 'справка'
complete -c kelmora-cli -n $first -l version -d 'версия программы'

# The options of each command: offered after the command, before "--", and once.
function __kelmora_cli_offers -a commands option
    __fish_seen_subcommand_from (string split ' ' -- $commands); or return 1
    contains -- -- (commandline -opc); and return 1
    set -l words (commandline -opc)
    for name in (string split ' ' -- $option)
        contains -- $name $words; and return 1
        string match -q -- "$name=*" $words; and return 1
    end
    return 0
end

# The value after an option given as "--name value" (fish knows "--name=value" by itself).
function __kelmora_cli_after
    contains -- (commandline -opc)[-1] $argv
end
complete -c kelmora-cli -n '__kelmora_cli_after --strength' -x -a '0 1 2 3 4 5'
complete -c kelmora-cli -n '__kelmora_cli_after --form' -x -a 'binary text digits'
complete -c kelmora-cli -n '__kelmora_cli_after --jobs' -x -a '1 (nproc 2>/dev/null)'
complete -c kelmora-cli -n '__kelmora_cli_after --passes' -x -a '2 4 6 8 10'

complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt" --strength' \
    -l strength -x -a '0 1 2 3 4 5' -d 'стойкость'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt" --form' \
    -l form -x -a 'binary text digits' -d 'вид зашифрованного файла'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt" --jobs' \
    -l jobs -x -a '1 (nproc 2>/dev/null)' -d 'файлов в работе одновременно'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt" "-o --output"' \
    -s o -l output -r -F -d 'путь результата'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt" "--key-file --key-stdin"' \
    -l key-file -r -F -d 'ключ из файла ключа'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt" "--key-file --key-stdin"' \
    -l key-stdin -d 'ключ со стандартного ввода'
complete -c kelmora-cli -n '__kelmora_cli_offers encrypt --keep-extension' \
    -l keep-extension -d 'сохранить расширение вместо .zor5'
complete -c kelmora-cli -n '__kelmora_cli_offers encrypt --hidden' \
    -l hidden -d 'шифровать и скрытые файлы и папки'
complete -c kelmora-cli -n '__kelmora_cli_offers wipe --passes' \
    -l passes -x -a '2 4 6 8 10' -d 'число проходов затирания'
complete -c kelmora-cli -n '__kelmora_cli_offers wipe --verify' \
    -l verify -d 'прочитать файл с диска после последнего прохода'
complete -c kelmora-cli -n '__kelmora_cli_offers wipe --yes' \
    -l yes -d 'не спрашивать подтверждения'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt wipe" "-q --quiet"' \
    -s q -l quiet -d 'без индикатора хода и счётчиков'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt wipe" "-h --help"' \
    -s h -l help -d 'справка'
complete -c kelmora-cli -n '__kelmora_cli_offers "encrypt decrypt wipe" --version' \
    -l version -d 'версия программы'

# Files and folders after the command, and where -o or --key-file wants a path.
complete -c kelmora-cli \
    -n "__fish_seen_subcommand_from $commands; and not __kelmora_cli_after --strength --form --jobs --passes" -F
