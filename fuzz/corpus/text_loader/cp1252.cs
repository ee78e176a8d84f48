café 
