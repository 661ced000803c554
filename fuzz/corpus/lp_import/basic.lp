0LPxxxx01rest
     Orleans                                 N475412.3N-014510.7E
     Blois                                   a123456.7b+004512.1 
     Kort                                    N4754
