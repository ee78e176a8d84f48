café
